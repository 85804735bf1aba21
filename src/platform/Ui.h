#pragma once
// All UI components in one include.

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/LayoutGroup.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
