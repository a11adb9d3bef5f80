// Includes a lower layer that its library does not link.
#include "model/Figure.h"
#include "library/LibraryFormat.h"
