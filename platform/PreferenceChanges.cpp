#include "platform/PreferenceChanges.h"
