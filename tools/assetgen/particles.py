"""Particle definitions (the particle designer's plist keys). Bursts end within 1 s: duration plus the
longest life (lifespan + variance) stays below 1.0. The engine emits maxParticles / lifespan a
second, so a burst of duration d emits about maxParticles * d / lifespan particles."""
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
    # The bursts: a few dozen crisp, coloured shapes in normal alpha blending (adding them up turned
    # the centre into a white blob), emitted in about a tenth of a second and living 0.55 to 0.85 s so
    # a child sees them fly out and settle. Every colour, first and last, keeps red at full strength
    # and the other two well apart, so none is grey and the blend over a life stays vivid.
    # tool burst (scaled 0.5 in most scenes): gold, orange and pink stars flying out and falling
    "sparkles": dict(maxParticles=320, duration=0.12, particleLifespan=0.7, particleLifespanVariance=0.15,
                     angleVariance=180.0, speed=300.0, speedVariance=100.0, gravityy=-280.0,
                     startParticleSize=64.0, startParticleSizeVariance=14.0, finishParticleSize=36.0,
                     rotationEnd=180.0, rotationEndVariance=90.0,
                     colours=((1, 0.72, 0.15, 1), (0, 0.25, 0.15, 0), (1, 0.4, 0.7, 0.5), (0, 0.2, 0.25, 0))),
    # the finish burst: confetti in reds, pinks, oranges and purples
    "confetti": dict(maxParticles=400, duration=0.15, particleLifespan=0.75, particleLifespanVariance=0.1,
                     angleVariance=180.0, speed=420.0, speedVariance=150.0, gravityy=-500.0,
                     startParticleSize=30.0, startParticleSizeVariance=8.0, finishParticleSize=26.0,
                     rotationStartVariance=180.0, rotationEnd=360.0, rotationEndVariance=360.0,
                     sourcePositionVariancex=40.0, sourcePositionVariancey=40.0,
                     colours=((1, 0.4, 0.45, 1), (0, 0.4, 0.45, 0), (1, 0.4, 0.45, 0.85), (0, 0.4, 0.45, 0))),
    "hearts": dict(maxParticles=160, duration=0.12, particleLifespan=0.7, particleLifespanVariance=0.15,
                   angleVariance=50.0, speed=220.0, speedVariance=60.0, gravityy=80.0,
                   startParticleSize=44.0, startParticleSizeVariance=14.0, finishParticleSize=26.0,
                   rotationStartVariance=20.0,
                   colours=((1, 0.3, 0.5, 1), (0, 0.2, 0.25, 0), (1, 0.6, 0.8, 0.4), (0, 0.1, 0.1, 0))),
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
