#include "gameplay/actors/Contact2D.h"
