#pragma once

// Each module registers its Cocoa classes under names of its own, so that two
// plug-ins loaded into one host never share a class: the base name, then
// QO_COCOA_CLASS_SUFFIX ("_v", the effect's class name, "_vst3").

#ifndef QO_COCOA_CLASS_SUFFIX
#error "QO_COCOA_CLASS_SUFFIX names the module's Cocoa classes"
#endif

#define QO_COCOA_PASTE_(base, suffix) base##suffix
#define QO_COCOA_PASTE(base, suffix) QO_COCOA_PASTE_(base, suffix)

#define IGraphicsCocoa QO_COCOA_PASTE(IGraphicsCocoa, QO_COCOA_CLASS_SUFFIX)
#define IGraphicsNSMenu QO_COCOA_PASTE(IGraphicsNSMenu, QO_COCOA_CLASS_SUFFIX)
#define IGraphicsMenuRcvr QO_COCOA_PASTE(IGraphicsMenuRcvr, QO_COCOA_CLASS_SUFFIX)
#define CocoaFormatter QO_COCOA_PASTE(CocoaFormatter, QO_COCOA_CLASS_SUFFIX)
#define CustomCocoaWindow QO_COCOA_PASTE(CustomCocoaWindow, QO_COCOA_CLASS_SUFFIX)
