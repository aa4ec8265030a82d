#include "CommonDefinitions/common.h"
