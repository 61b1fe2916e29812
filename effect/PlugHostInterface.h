#pragma once

// The host interface class the effect derives from. Every consumer of the
// effect's sources names its own through qo_add_effect (effect/CMakeLists.txt).
#if !defined(QO_HOST_INTERFACE_HEADER) || !defined(QO_HOST_INTERFACE_CLASS)
#error "compile the effect through qo_add_effect, which names the host interface of the build"
#endif

#include QO_HOST_INTERFACE_HEADER

using PlugHostInterface = QO_HOST_INTERFACE_CLASS;
