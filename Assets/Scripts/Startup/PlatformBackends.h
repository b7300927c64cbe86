#pragma once
// The platform services this build of the app ships with. The desktop build installs the
// engine's desktop backends (test ads, the test consent form with the app's wording, the test
// push SDK, the system's link opener, gallery albums as folders); a port installs its own here.
namespace tailor {

// Installs fresh backends, as at the start of a run.
void InstallPlatformBackends();

}  // namespace tailor
