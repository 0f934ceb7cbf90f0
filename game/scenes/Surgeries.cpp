/*
 * Turns a level number into a new surgery scene. Which class serves levels 2 to 4 is settled at
 * compile time by the headers that can be found, with Surgery_Stand_In filling the gaps.
 */
#include "game/scenes/Surgeries.h"

#include "game/scenes/Surgery_Stand_In.h"

#include "game/surgery/ear/Ear_Surgery.h"
#if __has_include("game/surgery/mouth/Mouth_Surgery.h")
#include "game/surgery/mouth/Mouth_Surgery.h"
// Adding the header is enough to switch this level to its real scene at the next build. The ear
// header has no such test, so it must exist.
#define MEDIPLUME_HAVE_MOUTH_SURGERY 1
#endif
#if __has_include("game/surgery/eye/Eye_Surgery.h")
#include "game/surgery/eye/Eye_Surgery.h"
#define MEDIPLUME_HAVE_EYE_SURGERY 1
#endif
#if __has_include("game/surgery/nose/Nose_Surgery.h")
#include "game/surgery/nose/Nose_Surgery.h"
#define MEDIPLUME_HAVE_NOSE_SURGERY 1
#endif

namespace game
{

// Levels outside 1 to 4 give null, which the caller has to check.
engine::Scene* surgeryScene(int level)
{
    switch (level)
    {
    case 1:
        return Ear_Surgery::createScene();
    case 2:
#ifdef MEDIPLUME_HAVE_MOUTH_SURGERY
        return Mouth_Surgery::createScene();
#else
        return Surgery_Stand_In::createScene(level);
#endif
    case 3:
#ifdef MEDIPLUME_HAVE_EYE_SURGERY
        return Eye_Surgery::createScene();
#else
        return Surgery_Stand_In::createScene(level);
#endif
    case 4:
#ifdef MEDIPLUME_HAVE_NOSE_SURGERY
        return Nose_Surgery::createScene();
#else
        return Surgery_Stand_In::createScene(level);
#endif
    default:
        return nullptr;
    }
}

} // namespace game
