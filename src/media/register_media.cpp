/*
 * Registers the media components under the names given here; changing a string changes the name
 * the registry knows the type by.
 */
#include "media/register_media.h"

#include "media/browser_mp3.h"
#include "media/browser_video.h"
#include "media/mp3_manager.h"
#include "platform/core/reflect.h"

namespace ew {

void RegisterMediaTypes() {
    TypeRegistry::Register<MP3Manager>("MP3Manager");
    TypeRegistry::Register<BrowserMP3>("BrowserMP3");
    TypeRegistry::Register<BrowserVideo>("BrowserVideo");
}

}  // namespace ew
