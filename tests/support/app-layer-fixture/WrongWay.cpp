// The catalogue reaching up into the main screen's hub: its include tree has no such header.
#include "Scripts/Main/MainCells.h"
