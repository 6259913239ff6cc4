#include "store/value.h"
// #include "testing/frmtst.h" is no include: it is a comment
