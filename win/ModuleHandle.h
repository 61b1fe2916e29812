#pragma once

// The instance handle of the module (an HINSTANCE), as its entry function
// recorded it; the Windows editor loads its images from it and registers its
// window class under it. Null until the entry function has run.
extern void* gModuleHandle;
