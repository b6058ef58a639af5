#include "geo/UTC_Time.h"
