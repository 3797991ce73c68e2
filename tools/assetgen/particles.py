"""Particle definitions (the particle designer's plist keys). Bursts end within 1 s: duration plus the
longest life (lifespan + variance) stays below 1.0."""
import plistlib

BASE = {
    "emitterType": 0, "angle": 90.0, "angleVariance": 0.0, "speed": 0.0, "speedVariance": 0.0,
    "gravityx": 0.0, "gravityy": 0.0, "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0, "sourcePositionx": 0.0,
    "sourcePositiony": 0.0, "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
    "startParticleSize": 20.0, "startParticleSizeVariance": 0.0, "finishParticleSize": -1.0,
    "finishParticleSizeVariance": 0.0, "rotationStart": 0.0, "rotationStartVariance": 0.0,
    "rotationEnd": 0.0, "rotationEndVariance": 0.0, "maxRadius": 0.0, "maxRadiusVariance": 0.0,
    "minRadius": 0.0, "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "blendFuncSource": 770, "blendFuncDestination": 771,
}


def _colour(prefix, r, g, b, a):
    return {prefix + "Red": float(r), prefix + "Green": float(g), prefix + "Blue": float(b),
            prefix + "Alpha": float(a)}


RECIPES = {
    # the tool burst: golden sparkles flying out and falling
    "sparkles": dict(maxParticles=300, duration=0.12, particleLifespan=0.5, particleLifespanVariance=0.2,
                     angleVariance=180.0, speed=260.0, speedVariance=90.0, gravityy=-300.0,
                     startParticleSize=36.0, startParticleSizeVariance=12.0, finishParticleSize=6.0,
                     rotationEnd=180.0, rotationEndVariance=90.0, blendFuncDestination=1,
                     colours=((1, 0.9, 0.35, 1), (0.1, 0.1, 0.4, 0), (1, 0.55, 0.9, 0), (0, 0.2, 0.1, 0))),
    # the finish burst: confetti in every colour
    "confetti": dict(maxParticles=400, duration=0.15, particleLifespan=0.6, particleLifespanVariance=0.2,
                     angleVariance=180.0, speed=420.0, speedVariance=150.0, gravityy=-500.0,
                     startParticleSize=22.0, startParticleSizeVariance=6.0, finishParticleSize=18.0,
                     rotationStartVariance=180.0, rotationEnd=360.0, rotationEndVariance=360.0,
                     sourcePositionVariancex=40.0, sourcePositionVariancey=40.0,
                     colours=((0.6, 0.6, 0.6, 1), (0.4, 0.4, 0.4, 0), (0.6, 0.6, 0.6, 0.7), (0.4, 0.4, 0.4, 0))),
    "hearts": dict(maxParticles=160, duration=0.15, particleLifespan=0.6, particleLifespanVariance=0.2,
                   angleVariance=50.0, speed=220.0, speedVariance=60.0, gravityy=80.0,
                   startParticleSize=40.0, startParticleSizeVariance=14.0, finishParticleSize=20.0,
                   rotationStartVariance=20.0,
                   colours=((1, 0.3, 0.5, 1), (0, 0.15, 0.2, 0), (1, 0.55, 0.75, 0), (0, 0, 0, 0))),
    # endless: a faint twinkle drifting down from above the sky
    "sky": dict(maxParticles=40, duration=-1.0, particleLifespan=6.0, particleLifespanVariance=1.0,
                angle=270.0, angleVariance=20.0, speed=45.0, speedVariance=15.0,
                sourcePositionVariancex=600.0, sourcePositionVariancey=20.0,
                startParticleSize=14.0, startParticleSizeVariance=6.0, finishParticleSize=6.0,
                blendFuncDestination=1,
                colours=((1, 1, 1, 0.5), (0, 0, 0, 0.2), (1, 1, 0.8, 0), (0, 0, 0, 0))),
    # endless: steam rising from the iron
    "steam": dict(maxParticles=40, duration=-1.0, particleLifespan=1.2, particleLifespanVariance=0.3,
                  angleVariance=15.0, speed=60.0, speedVariance=20.0, gravityy=20.0,
                  sourcePositionVariancex=30.0, sourcePositionVariancey=5.0,
                  startParticleSize=30.0, startParticleSizeVariance=10.0, finishParticleSize=90.0,
                  finishParticleSizeVariance=20.0,
                  colours=((1, 1, 1, 0.55), (0, 0, 0, 0.1), (1, 1, 1, 0), (0, 0, 0, 0))),
}


def build(recipe, texture):
    d = dict(BASE)
    r = dict(RECIPES[recipe])
    start, start_var, finish, finish_var = r.pop("colours")
    d.update(_colour("startColor", *start))
    d.update(_colour("startColorVariance", *start_var))
    d.update(_colour("finishColor", *finish))
    d.update(_colour("finishColorVariance", *finish_var))
    d.update(r)
    for k in ("maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination"):
        d[k] = int(d[k])
    for k, v in d.items():
        if isinstance(v, int) and k not in ("maxParticles", "emitterType", "blendFuncSource",
                                           "blendFuncDestination"):
            d[k] = float(v)
    d["textureFileName"] = texture
    return plistlib.dumps(d, fmt=plistlib.FMT_XML, sort_keys=True)
