/*
 * Builds a 7 by 7 cell town from a text map and checks the result from several sides: the list of
 * buildings, the heights a ray meets, the merged chunk meshes, the triangles given to navigation
 * and the named points. The fixture parses the map, builds the city and runs one frame before each
 * test. Expected rows, columns and heights are worked out from the map by hand, so the map, its
 * cell size and its storey height must change together with them.
 */
#include <gtest/gtest.h>

#include "city/CityBuilder.h"
#include "city/CityRegistration.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/Renderer.h"

namespace {
/// A block of two buildings and a hospital wing, ringed by sidewalk and road.
const char* kTown = R"(cell 4
storey 6
legend # road
legend + junction
legend . sidewalk
legend _ plaza
legend 1 building 1
legend 2 building 2
legend H landmark Hospital
point Corner 0 0
point Top 2 2
grid
+#####+
#.....#
#.22H.#
#.22H.#
#.11._#
#.....#
+#####+
)";

class CityBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.AddModule(&physics);
        GameObject* go = GameObject::Create("Town");
        // The object stays inactive until its fields are set, so activating it finds both
        // components present and the chunk size in place.
        go->SetActive(false);
        surface = go->AddComponent<NavMeshSurface>();
        builder = go->AddComponent<CityBuilder>();
        builder->map = "";
        builder->chunkCells = 3;
        go->SetActive(true);
        builder->BuildFrom(CityMap::Parse(kTown, "town.city"));
        engine.Frame(0.02);
    }
    void TearDown() override {
        // Unloading comes first, so the town's colliders go while the physics module is still
        // attached.
        engine.UnloadScene();
        engine.RemoveModule(&physics);
    }
    /// Height of the first solid surface straight below a point high above (x, z).
    float Probe(float x, float z) {
        RaycastHit hit;
        // The ray starts at 100 and runs 200 down, past the ground at 0. A miss gives -1, which no
        // expected height can be mistaken for.
        if (!Physics::Raycast({x, 100, z}, Vec3::down, hit, 200)) return -1;
        return hit.point.y;
    }
    PhysicsModule physics;
    Engine engine;
    NavMeshSurface* surface = nullptr;
    CityBuilder* builder = nullptr;
};
}

TEST_F(CityBuilderTest, LotsOfOneCharacterBecomeOneBuildingEach) {
    ASSERT_EQ(builder->buildings().size(), 3u);
    struct Expected {
        int row0, column0, row1, column1;
        float height;
        const char* landmark;
    };
    // Buildings come in the order their first cell is met, row by row. Storeys are 6 high, so
    // legend 2 gives 12 and legend 1 gives 6, while the hospital stands at 18.
    const Expected expected[] = {{2, 2, 3, 3, 12, ""}, {2, 4, 3, 4, 18, "Hospital"}, {4, 2, 4, 3, 6, ""}};
    for (size_t i = 0; i < 3; ++i) {
        const CityBuilding& b = builder->buildings()[i];
        const Expected& e = expected[i];
        EXPECT_EQ(std::tie(b.row0, b.column0, b.row1, b.column1), std::tie(e.row0, e.column0, e.row1, e.column1)) << i;
        EXPECT_FLOAT_EQ(b.height, e.height) << i;
        EXPECT_EQ(b.landmark, e.landmark) << i;
        // Cells are 4 wide, so the first lot, columns 2 to 3, measures 8 across, and the
        // hospital's single column 4.
        EXPECT_FLOAT_EQ(b.x1 - b.x0, (e.column1 - e.column0 + 1) * 4.0f);
    }
}

TEST_F(CityBuilderTest, RoofsSidewalksAndRoadsCollideAtTheirHeights) {
    const CityMap& m = builder->cityMap();
    // This local type hides the fixture's method of the same name, which is why the calls below go
    // through this->.
    struct Probe {
        int row, column;
        float height;
    };
    const Probe probes[] = {{2, 2, 12}, {3, 3, 12}, {4, 3, 6}, {1, 1, 0.15f}, {4, 5, 0.15f}, {0, 3, 0}, {6, 6, 0}};
    for (const Probe& p : probes) {
        EXPECT_NEAR(this->Probe(m.CellX(static_cast<float>(p.column)), m.CellZ(static_cast<float>(p.row))), p.height,
                    0.01f)
            << "row " << p.row << ", column " << p.column;
        EXPECT_NEAR(builder->CellTop(p.row, p.column).y, p.height, 0.01f);
    }
    // The hospital's roof is solid where the helipad sits.
    const CityBuilding& h = builder->buildings()[1];
    EXPECT_NEAR(this->Probe((h.x0 + h.x1) / 2, (h.z0 + h.z1) / 2), 18, 0.01f);
}

TEST_F(CityBuilderTest, ChunksHoldMergedMeshesAndTheNavigationGetsOpenGroundAndRoofs) {
    const int rows = 7, cols = 7;
    // Seven cells in chunks of three need three chunks along each side, the last one cell wide,
    // which makes 9.
    EXPECT_EQ(builder->chunkCount, 9);
    int triangles = 0, colliders = 0;
    for (Renderer* r : engine.FindObjectsOfType<Renderer>()) {
        triangles += static_cast<int>(r->mesh->TriangleCount());
        // Each sub-mesh is drawn with its own material, so the two counts must agree.
        EXPECT_EQ(static_cast<int>(r->materials.size()), r->mesh->SubMeshCount());
    }
    for (auto* c : engine.FindObjectsOfType<MeshCollider>()) colliders += static_cast<int>(c->indices().size() / 3);
    EXPECT_EQ(triangles, builder->triangleCount);
    EXPECT_GT(colliders, 0);

    const CityMap& m = builder->cityMap();
    std::vector<int> covered(rows * cols, 0);
    const auto& pos = builder->walkPositions();
    const auto& idx = builder->walkIndices();
    ASSERT_FALSE(idx.empty());
    int roofTriangles = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
        Vector3 a = pos[idx[t]], b = pos[idx[t + 1]], c = pos[idx[t + 2]];
        // The cross product points up only when the corners are wound the right way round, so this
        // catches flipped triangles as well as walls.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << t / 3 << " faces down";
        Vector3 centre = (a + b + c) / 3.0f;
        int r = m.RowAt(centre.z), col = m.ColumnAt(centre.x);
        ASSERT_TRUE(m.Inside(r, col));
        CellKind kind = m.TypeAt(r, col).kind;
        // Open ground is checked by the second loop; from here on only triangles over a lot
        // matter.
        if (kind != CellKind::Building && kind != CellKind::Landmark) continue;
        // Over a lot only an ordinary building's roof is walkable, at the roof's height.
        const CityBuilding* on = nullptr;
        for (const CityBuilding& bl : builder->buildings())
            if (r >= bl.row0 && r <= bl.row1 && col >= bl.column0 && col <= bl.column1) on = &bl;
        ASSERT_NE(on, nullptr) << "row " << r << ", column " << col;
        EXPECT_TRUE(on->landmark.empty()) << "row " << r << ", column " << col;
        EXPECT_FLOAT_EQ(centre.y, on->height) << "row " << r << ", column " << col;
        ++roofTriangles;
    }
    // The two ordinary buildings each have a rectangular roof made of two triangles, and the
    // hospital must add none.
    EXPECT_EQ(roofTriangles, 2 * 2);
    // Every open cell is walkable: its centre lies in some triangle's rectangle.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            CellKind kind = m.TypeAt(r, c).kind;
            if (kind == CellKind::Building || kind == CellKind::Landmark) continue;
            float x = m.CellX(static_cast<float>(c)), z = m.CellZ(static_cast<float>(r));
            bool found = false;
            // Six indices make one rectangle of two triangles, and corners 0 and 2 are taken as
            // its opposite ends. Navigation geometry that is not laid out in such pairs would
            // break this search.
            for (size_t t = 0; t < idx.size() && !found; t += 6) {
                Vector3 lo = glm::min(pos[idx[t]], pos[idx[t + 2]]), hi = glm::max(pos[idx[t]], pos[idx[t + 2]]);
                found = x > lo.x && x < hi.x && z > lo.z && z < hi.z;
            }
            EXPECT_TRUE(found) << "row " << r << ", column " << c;
        }
}

TEST_F(CityBuilderTest, PointsArePlacedOnTheCellsAndLandmarksTheyName) {
    Transform* points = builder->transform()->Find("Points");
    ASSERT_NE(points, nullptr);
    const CityMap& m = builder->cityMap();
    auto at = [&](const char* name) {
        Transform* t = points->Find(name);
        EXPECT_NE(t, nullptr) << name;
        // A missing point gives a position far from the town, so the test reports a mismatch
        // instead of dereferencing null.
        return t ? t->position() : Vector3(-999);
    };
    EXPECT_EQ(at("Corner"), Vector3(m.CellX(0), 0, m.CellZ(0)));
    // Cell 2, 2 belongs to the building of two storeys, so the point is lifted to its roof at 12.
    EXPECT_EQ(at("Top"), Vector3(m.CellX(2), 12, m.CellZ(2)));
    // The entrance is on the sidewalk south of the lot; the roof points are on the roof.
    EXPECT_EQ(at("Hospital"), Vector3(m.CellX(4), 0.15f, m.CellZ(4)));
    EXPECT_FLOAT_EQ(at("HospitalRoof").y, 18);
    EXPECT_FLOAT_EQ(at("HospitalHelipad").y, 18);
}

TEST_F(CityBuilderTest, RebuildingReplacesTheCityAndFeedsTheSameNavigationInput) {
    NavMeshBuilder first;
    first.AddTriangles(builder->walkPositions(), builder->walkIndices());
    builder->BuildFrom(CityMap::Parse(kTown, "town.city"));
    // A frame includes a step for destroys, so objects the rebuild has let go are out of the tree
    // before the children are counted.
    engine.Frame(0.02);
    NavMeshBuilder second;
    second.AddTriangles(builder->walkPositions(), builder->walkIndices());
    // Equal hashes under the same settings mean that rebuilding from the same map gives navigation
    // the same triangles.
    EXPECT_EQ(first.InputHash(surface->Settings()), second.InputHash(surface->Settings()));
    int generated = 0;
    for (Transform* t : builder->transform()->children()) generated += t->gameObject()->name == "Generated";
    EXPECT_EQ(generated, 1);
    // Two points are named in the map, and the hospital adds its entrance, roof and helipad. More
    // than five would mean that the old points were kept.
    EXPECT_EQ(builder->transform()->Find("Points")->childCount(), 2 + 3);
}

namespace {
/// The highest up-facing triangle of a mesh or collider over (x, z); -1 where none is.
template <class Index>
float TopAt(const std::vector<Vector3>& pos, const std::vector<Index>& idx, float x, float z) {
    float top = -1;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        Vector3 a = pos[idx[t]], b = pos[idx[t + 1]], c = pos[idx[t + 2]];
        // Leaves out walls, whose normal has no upward part, as well as faces that look down.
        if (glm::cross(b - a, c - a).y <= 0) continue;
        // Inside when on the same side of all three edges, seen from above.
        auto side = [&](const Vector3& p, const Vector3& q) {
            // The sign tells on which side of the edge from p to q the point (x, z) lies, and zero
            // means on the edge itself.
            return (q.x - p.x) * (z - p.z) - (q.z - p.z) * (x - p.x);
        };
        float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        // Both signs are accepted, so the winding does not matter, and a point on an edge counts
        // as inside, so no gap appears between neighbouring triangles.
        bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
        // The mean of the corners is the height at the point only for a level triangle, which is
        // what ground and roofs are made of.
        if (inside) top = std::max(top, (a.y + b.y + c.y) / 3);
    }
    return top;
}
}

TEST_F(CityBuilderTest, TheDrawnGroundCoversWhatTheGroundCollidesWith) {
    // The ground is drawn in larger pieces than it collides in: the two must still cover the same
    // cells at the same heights, with no hole in the picture and no surface drawn where one cannot
    // stand (road paint lies a little above the road).
    const CityMap& m = builder->cityMap();
    int chunks = 0;
    for (Transform* chunk : builder->transform()->Find("Generated")->children()) {
        Transform* g = chunk->Find("Ground");
        // A chunk may have no ground object, and the count at the end makes sure that not all of
        // them were skipped.
        if (!g) continue;
        auto* drawn = g->gameObject()->GetComponent<Renderer>();
        auto* solid = g->gameObject()->GetComponent<MeshCollider>();
        ASSERT_TRUE(drawn && solid) << chunk->gameObject()->name;
        ++chunks;
        for (int r = 0; r < m.rows(); ++r)
            for (int c = 0; c < m.columns(); ++c)
                for (float fx : {-0.37f, 0.21f})
                    for (float fz : {-0.29f, 0.33f}) {
                        // Whole numbers are cell centres, so these four samples per cell stay away
                        // from the centre, the edges and the diagonals, where triangles are likely
                        // to meet.
                        float x = m.CellX(c + fx), z = m.CellZ(r + fz);
                        float shown = TopAt(drawn->mesh->positions, drawn->mesh->indices, x, z);
                        float stood = TopAt(solid->positions(), solid->indices(), x, z);
                        // Cells outside this chunk give -1 on both sides and agree. A piece
                        // present on one side only differs by at least 1 at ground level, far more
                        // than the 0.03 left for road paint.
                        EXPECT_NEAR(shown, stood, 0.03f)
                            << chunk->gameObject()->name << " row " << r << ", column " << c;
                    }
    }
    EXPECT_GT(chunks, 1);
}
