// A recording device of the standard adapter for tests of what draws and makes resources.
#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/recording_device.h"

// Owns a recording Direct3D object and the one 640 by 480 device made from it, both for the length
// of a test. Construction creates the device with a depth buffer and reports a failure as a test
// failure without stopping; the pointer is then whatever the call left, null at the start.
// Destruction releases the device before the object that made it. Copying is forbidden because two
// owners would release the same references twice.
class RecordedDevice {
public:
    RecordedDevice()
        : d3d_(new platform::gfx::RecordingDirect3D(platform::gfx::StandardAdapter())) {
        platform::gfx::PresentParameters parameters;
        parameters.backBufferWidth = 640;
        parameters.backBufferHeight = 480;
        parameters.backBufferFormat = platform::gfx::kFmtX8R8G8B8;
        parameters.enableAutoDepthStencil = true;
        parameters.autoDepthStencilFormat = platform::gfx::kFmtD24S8;
        platform::gfx::Device* device = nullptr;
        EXPECT_EQ(d3d_->CreateDevice(0, platform::gfx::kDevTypeHal, nullptr,
                                     platform::gfx::kCreateHardwareVertexProcessing, &parameters,
                                     &device),
                  platform::gfx::kOk);
        device_ = static_cast<platform::gfx::RecordingDevice*>(device);
    }
    ~RecordedDevice() {
        if (device_) device_->Release();
        d3d_->Release();
    }
    RecordedDevice(const RecordedDevice&) = delete;
    RecordedDevice& operator=(const RecordedDevice&) = delete;

    platform::gfx::RecordingDevice* operator->() const { return device_; }
    platform::gfx::RecordingDevice* Get() const { return device_; }

private:
    platform::gfx::RecordingDirect3D* d3d_;
    platform::gfx::RecordingDevice* device_ = nullptr;
};
