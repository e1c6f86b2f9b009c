/*
 * Translates a character's state into engine switches and its animation cues into events, all for
 * its own object except the 2D item sound. Movement cues first read the animator, then set a speed
 * parameter and post through the audio manager. The animator is looked up once, in awake.
 */
#include "audio/character_sound.h"

#include <cmath>

#include "audio/audio_manager.h"
#include "audio/ground_material_checker.h"
#include "platform/engine/component_registry.h"
#include "platform/sound/sound_engine.h"

namespace {
engine::sound::SoundEngine& eng() { return engine::sound::SoundEngine::current(); }
}  // namespace

void CharacterSound::awake() { animator = getComponent<engine::Animator>(); }

void CharacterSound::SetPlayerCharacter(bool isPlayer) {
    eng().setSwitch("PlayerCharacter", isPlayer ? "P1" : "P3", gameObject());
}

void CharacterSound::SetGroundTexture(GroundTextureType type) {
    eng().setSwitch("GroundTexture", valueName(type), gameObject());
}

void CharacterSound::SetGunType(const std::string& gunType) {
    if (!gunType.empty()) eng().setSwitch("Gun_Type", gunType, gameObject());
}

void CharacterSound::SetGunSilencer(bool silencer) {
    eng().setSwitch("Silencer", silencer ? "On" : "Off", gameObject());
}

void CharacterSound::SetBagState(bool bag) { eng().setSwitch("Bag", bag ? "Have" : "Non", gameObject()); }

bool CharacterSound::velocities(float& x, float& y) const {
    engine::Animator* a = animator.get();
    // On false the outputs are left unset, so callers must test the result before reading x or y.
    if (!a || a->getFloat("RunOrMove") < 0) return false;
    x = std::fabs(a->getFloat("VelocityX"));
    y = std::fabs(a->getFloat("VelocityY"));
    return true;
}

void CharacterSound::PlaySound_MoveY(const std::string& eventName) {
    float x, y;
    // The two movement cues exclude each other, so if both fire for one step only the dominant
    // axis sounds. With VelocityX -0.6 and VelocityY 0.6 both sizes are 0.6, and the tie goes to
    // this one.
    if (!velocities(x, y) || x > y) return;
    // Set before the post, so the sound starts with this step's speed.
    eng().setRTPCValue("Move_Y", y, gameObject());
    Sorvane::AudioManager::Instance()->PlaySound(eventName, gameObject());
}

void CharacterSound::PlaySound_MoveX(const std::string& eventName) {
    float x, y;
    if (!velocities(x, y) || x <= y) return;
    eng().setRTPCValue("Move_X", x, gameObject());
    Sorvane::AudioManager::Instance()->PlaySound(eventName, gameObject());
}

void CharacterSound::PlaySound_Rush(const std::string& eventName) {
    Sorvane::AudioManager::Instance()->PlaySound(eventName, gameObject());
}

void CharacterSound::PlaySound_Stand2Crouch() {
    Sorvane::AudioManager::Instance()->PlaySound("Crouch_ToStand", gameObject());
}

void CharacterSound::PlaySound_Crouch2Stand() {
    Sorvane::AudioManager::Instance()->PlaySound("Stand_ToCrouch", gameObject());
}

void CharacterSound::StopSound_Item() { Sorvane::AudioManager::Instance()->PlaySound("Item_Sound_Stop", gameObject()); }

void CharacterSound::playUseItemSound(const std::string& sound2d, const std::string& sound3d) {
    auto* audio = Sorvane::AudioManager::Instance();
    // The 2D part has no object argument and so plays on the global object; either part may be
    // left empty without affecting the other.
    if (!sound2d.empty()) audio->PlaySound(sound2d);
    if (!sound3d.empty()) audio->PlaySound(sound3d, gameObject());
}

void RegisterCharacterSounds() {
    auto& r = engine::ComponentRegistry::instance();
    r.add<CharacterSound>();
    r.add<GroundMaterialChecker>();
}
