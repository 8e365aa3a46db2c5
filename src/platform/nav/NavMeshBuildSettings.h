#pragma once

/// How a navigation mesh is baked: the agent it is made for and the voxel grid. Every field
/// takes part in the cache key.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    /// Highest step an agent walks up.
    float agentClimb = 0.4f;
    /// Steepest walkable slope, degrees.
    float agentSlope = 45.0f;
    /// Voxel size across and up, metres.
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    /// Tile width in voxels; large areas are baked tile by tile, in parallel.
    int tileSize = 128;
    /// Islands smaller than this many voxels across are dropped; regions below the merge size are merged.
    int minRegionSize = 8;
    int mergeRegionSize = 20;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    /// Height detail sampling, in voxels, and its allowed error, in voxel heights.
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
};
