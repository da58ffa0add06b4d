// audio and video share a rank.
#include "video/Movie.h"
