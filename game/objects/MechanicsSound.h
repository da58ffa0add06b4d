// CMechanicsSound: one entry of the project's mechanics sounds; its object
// name is the sound's name. The first play looks the file up; every later
// play starts a new instance from the kept one.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <memory>
#include <string>

namespace Orvex {

class ISoundInstance;

class CMechanicsSound : public CHierarchyObject {
    ORVEX_CLASS(CMechanicsSound, CHierarchyObject)
public:
    // False without a sound manager; else whether it now holds an instance.
    bool Play();

    std::string m_soundFile;

private:
    std::shared_ptr<ISoundInstance> m_sound;
};

// The file filter of sound-file properties.
const char* SoundFileFilter();

} // namespace Orvex
