/*
 * Does nothing itself but call Init_Devices::Init when the component starts.
 */
#include "Scripts/StartLoader.h"

#include "Scripts/Init_Devices.h"

namespace tailor {

void StartLoader::Start() { Init_Devices::Init(); }

}  // namespace tailor
