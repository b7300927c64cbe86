// An app source that picks a desktop backend outside the app's one place for it.
#include "engine/desktop/TestAdsProvider.h"
