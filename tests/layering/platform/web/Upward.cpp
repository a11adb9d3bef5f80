// A source in a folder below a layer's folder that reaches up: the layer check must name it too.
#include "platform/Console.h"
#include "screen/Frame.h"
