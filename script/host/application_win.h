// The host objects of the running screensaver as a whole: the Application
// class, the _Preferences_ class (with its $WU constants) and the global
// application functions (getMainWnd, getAppDir, getExeName, getMovies,
// readProfile, writeProfile, processMsg, getAdditionalFile, invoke).
#pragma once

#include "script/vm/context.h"

namespace zelph {

void RegisterPreferences(Context* ctx);
void RegisterApplication(Context* ctx);
void RegisterApplicationFunctions(Context* ctx);

} // namespace zelph
