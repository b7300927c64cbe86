// The catalogue using the ads below it: found through its include tree.
#include "Scripts/Ads/AdsCells.h"
