// Draws nothing; includes downward only.
#include "model/Figure.h"
#include "platform/Console.h"
