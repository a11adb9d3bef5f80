// A batch source that reaches sideways into the editor: the layer check must name it.
#include "batch/BatchSolve.h"
#include "editor/FigureEditor.h"
#include "library/LibraryFormat.h"
