#include "geo/Convertions.h"
