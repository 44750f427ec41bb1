#pragma once

// Registers the image decoders the program reads pictures with (PNG, JPEG,
// GIF) once; later calls find them in place and do nothing.
void EnsureImageHandlers();
