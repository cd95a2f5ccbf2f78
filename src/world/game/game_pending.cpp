// Operations of other subsystems that the game object calls and that are not written yet. Each
// does nothing until its own file takes it over.
#include <string>

#include "frontend/front_end_menu.h"

// Server list and master-server requests.
void FrontEndMenu::FetchServerList() {}
void FrontEndMenu::RegisterWithMasterServer(const std::string&, const std::string&, int) {}
