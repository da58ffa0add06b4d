// A folder that is no layer.
#include <cstdio>
