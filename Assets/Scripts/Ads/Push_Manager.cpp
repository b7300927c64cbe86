/*
 * Reads the id from Config once, in Start, so a value set later does not reach the SDK.
 */
#include "Scripts/Ads/Push_Manager.h"

#include "engine/core/Config.h"
#include "engine/core/DumpWriter.h"
#include "engine/platform/PushSdk.h"

namespace tailor {

void Push_Manager::Start() {
  idPush = Config::GetString("push.appId");
  PushSdk::Instance().Initialize(idPush);
}

void Push_Manager::DumpFields(DumpWriter& w) const { w.Field("idPush", idPush); }

}  // namespace tailor
