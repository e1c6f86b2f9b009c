// CharacterSound: a walking, armed character's switches (player or other, ground, gun, silencer,
// bag) and its movement, posture and item sounds, all on its own object. Posts go through the
// audio manager (an empty name posts nothing); switches and game parameters go to the sound
// engine directly. The two posture sounds post the events whose names read the other way round.
#pragma once

#include <string>

#include "audio/anim_sound.h"
#include "audio/ground_texture_type.h"
#include "platform/engine/animator.h"
#include "platform/engine/ref.h"

class CharacterSound : public AnimSound3D {
public:
    engine::Ref<engine::Animator> animator;

    void SetPlayerCharacter(bool isPlayer);
    void SetGroundTexture(GroundTextureType type);
    void SetGunType(const std::string& gunType);
    void SetGunSilencer(bool silencer);
    void SetBagState(bool bag);
    // Steps by the animator's "RunOrMove" (silent below 0), "VelocityX" and "VelocityY": the
    // forward-backward step sounds when |y| >= |x|, the sideways one when |x| > |y|.
    void PlaySound_MoveY(const std::string& eventName);
    void PlaySound_MoveX(const std::string& eventName);
    void PlaySound_Rush(const std::string& eventName);
    void PlaySound_Stand2Crouch();
    void PlaySound_Crouch2Stand();
    void StopSound_Item();
    // sound2d on the global sound object, then sound3d on this one; empty names are skipped.
    void playUseItemSound(const std::string& sound2d, const std::string& sound3d);

protected:
    void awake() override;

private:
    // |VelocityX|, |VelocityY|; none without an animator or while "RunOrMove" is below 0.
    bool velocities(float& x, float& y) const;
};

// Registers CharacterSound and GroundMaterialChecker for templates and scenes.
void RegisterCharacterSounds();
