// The game program: runs the game's application until its window closes.
#include "game/game_app.h"

int main() {
    GameApp app;
    if (app::Failed(app.Create())) return 0;
    return app.Run();
}
