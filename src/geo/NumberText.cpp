#include "geo/NumberText.h"
