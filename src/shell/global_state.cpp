#include "shell/global_state.h"

GlobalState globalState;
