// A relative path around the include trees: the folder check must refuse it.
#include "../Main/Hub.h"
