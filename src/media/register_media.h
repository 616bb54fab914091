/*
 * Declares the one call that registers the media component types.
 */
#pragma once
namespace ew {
void RegisterMediaTypes();
}
