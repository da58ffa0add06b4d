// audio and video share a rank; the sound system calls the platform.
#include "video/Movie.h"
#include "shim/dsound/DSound.h"
