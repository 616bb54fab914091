#include "traffic/pool/register_pool.h"

#include "platform/core/reflect.h"
#include "traffic/pool/particle_system_recycler.h"
#include "traffic/pool/recycle_bin.h"
#include "traffic/pool/recycler_manager.h"

namespace ew {

void RegisterPoolTypes() {
    RegisterCoreTypes();
    // The record first, so the registry's pool list is known by its own name.
    TypeRegistry::Register<VETRA::RecycleBin>("RecycleBin");
    TypeRegistry::Register<VETRA::RecyclerManager>("RecyclerManager");
    TypeRegistry::Register<VETRA::ParticleSystemRecycler>("ParticleSystemRecycler");
}

}  // namespace ew
