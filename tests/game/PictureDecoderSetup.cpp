// The game tests draw with the decoder the programs pick by default.
#include "platform/PictureDecoders.h"

[[maybe_unused]] static const bool kDecoderSet = usePictureDecoder("spng");
