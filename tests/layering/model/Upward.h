#pragma once
// A model header that reaches up into the shell: the layer check must name it.
#include "shell/MainLoop.h"
