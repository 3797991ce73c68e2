#pragma once
#include <string_view>

// The picture decoders the programs can run with, first the default: "spng" (libspng), "null"
// (decodes nothing). Sets the engine's decoder to the one named, else to $VELLOMAR_PICTURE_DECODER,
// else to the default; false (and the default set) for a name not in the table.
bool usePictureDecoder(std::string_view name = {});
