/*
 * Passes straight on to the layout choice, which loads the next scene.
 */
#include "Scripts/Startup/StartLoader.h"

#include "Scripts/Startup/Init_Devices.h"

namespace tailor {

void StartLoader::Start() { Init_Devices::Init(); }

}  // namespace tailor
