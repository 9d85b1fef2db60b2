#include "simulator/simulator.h"

#include "simulator/Instrument.hpp"

extern "C" void Sim_ConnectFibre(double lengthM)
{
    sim::connect({.lengthM = lengthM});
}

extern "C" void Sim_ConnectReferenceReflector(void)
{
    sim::connect(sim::referenceReflector());
}

extern "C" void Sim_Disconnect(void)
{
    sim::connect({});
}

extern "C" void Sim_AddReflection(double positionM, double returnLossDb)
{
    sim::setup().fibre.reflections.push_back({.positionM = positionM, .returnLossDb = returnLossDb});
}

extern "C" void Sim_AddLoss(double positionM, double lossDb)
{
    sim::setup().fibre.losses.push_back({.positionM = positionM, .lossDb = lossDb});
}

extern "C" void Sim_Strain(double fromM, double toM, double microstrain)
{
    sim::setup().fibre.stretches.push_back({.fromM = fromM, .toM = toM, .microstrain = microstrain});
}

extern "C" void Sim_Heat(double fromM, double toM, double warmingC)
{
    sim::setup().fibre.stretches.push_back({.fromM = fromM, .toM = toM, .warmingC = warmingC});
}

extern "C" void Sim_FailTransfer(uint32_t skipped)
{
    sim::failTransfer(skipped, sim::Fault::error);
}
