// The level editor program: runs the editor's application until its window closes.
#include "editor/editor_app.h"

int main() {
    EditorApp app;
    if (app::Failed(app.Create())) return 0;
    return app.Run();
}
