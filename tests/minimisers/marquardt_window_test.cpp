// The Marquardt progress window and its texts.
#include "marquardt_fixture.h"
