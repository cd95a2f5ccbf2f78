/*
 * Shows a closing sequence of text pages chosen purely by the time since the credits began.
 * RenderCredits turns the tick count since creditsStartTick into seconds, asks CreditsPage for the
 * lines due at that moment and draws them over the background picture. The pages are constant
 * tables, and no current page is stored, so a slow or skipped frame cannot put the sequence out of
 * step.
 */
#include "frontend/credits.h"
#include "frontend/game_view.h"


#include "platform/os/tick.h"
#include "shell/font/texture_font.h"
#include "shell/global_state.h"
#include "shell/sprite/sprite_2d.h"

namespace {

constexpr int kEndScreenTexture = 99;

// This page is missing from kPages because it is the default that CreditsPage starts from: it
// shows from just after 1 s until the first entry there takes over at 10 s.
constexpr CreditLine kMakers[] = {
    {-0.7f, 0.07f, "Tarvok Virudi 1.0b"},
    {-0.55f, 0.03f, "was brought to you by:"},
    {-0.45f, 0.05f, "Drevik"},
    {-0.37f, 0.05f, "and everyone who tank-tested it"},
    {-0.15f, 0.03f, "Thank you for playing, commander."},
    {0.05f, 0.03f, "Press escape to exit the game"},
};
constexpr CreditLine kCrafts[] = {
    {-0.7f, 0.04f, "Programming:"},  {-0.64f, 0.05f, "The Drevik engine crew"},
    {-0.5f, 0.04f, "3D Modeling:"},  {-0.44f, 0.05f, "The Drevik model shop"},
    {-0.3f, 0.04f, "2D Graphics:"},  {-0.24f, 0.05f, "The Drevik paint shop"},
    {-0.16f, 0.05f, "and its pixel apprentices"},
    {-0.02f, 0.04f, "Music:"},       {0.04f, 0.05f, "The Drevik tone workshop"},
    {0.12f, 0.05f, "with one drum machine"},
    {0.2f, 0.05f, "and far too many synthesisers"},
    {0.34f, 0.04f, "Voice:"},        {0.42f, 0.05f, "The Drevik speech synthesiser"},
};
constexpr CreditLine kTesters[] = {
    {-0.7f, 0.04f, "Level Design:"}, {-0.64f, 0.05f, "The Drevik map makers"},
    {-0.56f, 0.05f, "and their compile step"},
    {-0.34f, 0.04f, "Beta Testers:"}, {-0.28f, 0.05f, "Every computer player"},
    {-0.2f, 0.05f, "that ever lost a base"}, {-0.12f, 0.05f, "and the ones that won"},
};
constexpr CreditLine kEsc1[] = {{-0.1f, 0.04f, "Press ESC to exit."}};
constexpr CreditLine kEsc2[] = {{-0.1f, 0.04f, "ESC is the button above 1 and next to F1..."}};
constexpr CreditLine kEsc3[] = {{-0.1f, 0.04f, "You're not very bright, are you? Press ESC!"}};
constexpr CreditLine kEsc4[] = {{-0.1f, 0.04f, "You're so dumb, you stare at an orange juice can for hours,"},
                                {-0.04f, 0.04f, "just because it sais 'concentrate'."}};
constexpr CreditLine kEsc5[] = {{-0.1f, 0.04f, "You're so stupid, the only thing"},
                                {-0.04f, 0.04f, "you got on your IQ test was drool."}};
constexpr CreditLine kEsc6[] = {{-0.1f, 0.04f, "You're so dumb, it takes you an hour"},
                                {-0.04f, 0.04f, "to cook minute rice."}};
constexpr CreditLine kEsc7[] = {{-0.1f, 0.04f, "You're so stupid, you think Taco Bell is a"},
                                {-0.04f, 0.04f, "mexican phone company."}};
constexpr CreditLine kLast[] = {{-0.1f, 0.04f, "Nah just kidding! No harm done right? See you soon!"},
                                {-0.01f, 0.03f, "(seriously, press Escape)"}};

struct Page {
    float from;  // seconds; the page lasts until the next one's
    std::span<const CreditLine> lines;
};
// The start times must ascend, since the search keeps the last entry whose time has been reached.
// The spans point into the constant arrays above, which live as long as the program.
constexpr Page kPages[] = {
    {10, kCrafts}, {20, kTesters}, {25, kEsc1}, {30, kEsc2}, {35, kEsc3},
    {40, kEsc4},   {45, kEsc5},    {50, kEsc6}, {55, kEsc7}, {60, kLast},
};

}  // namespace

// At 27 s the entries for 10, 20 and 25 match in turn and kEsc1 is left as the result. The negated
// test also returns an empty page for a negative time or a NaN.
std::span<const CreditLine> CreditsPage(float seconds) {
    if (!(seconds > 1)) return {};
    std::span<const CreditLine> lines = kMakers;
    for (const Page& page : kPages)
        if (seconds >= page.from) lines = page.lines;
    return lines;
}

void GameView::RenderCredits() {
    gfx::Device* device = globalState.device;
    if (!device) return;
    device->BeginScene();
    // A missing picture is simply skipped and the text is still drawn.
    if (Sprite2D* background = globalState.textures[kEndScreenTexture])
        background->Draw(0, 0, globalState.screenWidth, globalState.screenHeight, 0, 0, 16, 32, 1, 0xFFFFFF);
    // The difference is taken before the conversion to float, which keeps its precision however
    // large the tick count is, and the signed 32-bit cast gives the right span even if a 32-bit
    // counter wraps in between. 27000 milliseconds become 27 s.
    const float seconds = float(int32_t(os::TickCount() - creditsStartTick)) * 0.001f;
    for (const CreditLine& line : CreditsPage(seconds))
        DrawTextShadowed(*globalState.font, 0, line.y, 1, line.size, line.size, 0xFFFFFFFF, line.text,
                         TextureFont::kCentreX);
    device->EndScene();
}
