/*
 * Gives the drawing-object base its virtual destructor out of line.
 */
#include "gui/CwDrawObject.h"

CwDrawObject::~CwDrawObject() = default;
