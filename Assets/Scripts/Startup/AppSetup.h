#pragma once
// Start-up configuration of the app: its command-line options, the config file, the three
// server base addresses, and the in-process content server used when none is configured.
#include <string>
#include <vector>

#include "engine/host/HostOptions.h"

namespace tailor {

std::vector<ExtraOption> AppExtraOptions();
// Applies the app's options; false (message printed) on a bad value.
bool ConfigureApp(const HostOptions& options);
// Stops the in-process content server, if one runs.
void ShutdownApp();

// Base addresses of the three servers ("http://host:port", no trailing slash); empty offline.
namespace Endpoints {
std::string Resources();
std::string Api();
std::string Tutorial();
}  // namespace Endpoints

}  // namespace tailor
