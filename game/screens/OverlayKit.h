// Small null-safe steps the screen controller's files share: a scene field left empty is skipped,
// never dereferenced. No state lives here.
#pragma once

#include "engine/core/Animator.h"
#include "engine/core/SceneObject.h"
#include "game/audio/SoundManager.h"

namespace overlay {

inline void SetBool(engine::Animator* anim, const char* name, bool value) {
  if (anim) anim->SetBool(name, value);
}
inline void SetActive(engine::SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}
inline void SetActive(const engine::ObjectRef& object, bool active) { SetActive(object.Get(), active); }
inline void PlaySound(SoundClip clip) {
  if (SoundManager::instance) SoundManager::instance->PlaySound(clip);
}

}  // namespace overlay
