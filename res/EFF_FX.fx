# The renderer's effect: its parameters, the vertex programs that light a mesh, and the
# techniques, each with the device states of its one pass.
#
#   parameter TYPE NAME [: SEMANTIC] [= VALUES]   TYPE: float float2 float3 float4 int float4x4
#   sampler NAME ... end                            its filter states
#   shared ... end                                  GLSL put before every program
#   program NAME ... end                            GLSL of one vertex program (its main)
#   states NAME ... end                             a group of states a pass can use
#   technique NAME / pass NAME / STATE = VALUE or use GROUP / end / end
#
# A state's value is a literal or <PARAMETER>; the pass reads the parameter when it begins.
# The programs read the device's vertex inputs (inPosition, inNormal, inDiffuse, inTex0) and
# every parameter as a uniform of its name, and end with the device's EmitVertex, placing the
# vertex with the device's DevicePosition.

# Light intensities.
parameter float4 I_a : COLOR2 = 0.5 0.5 0.5 1
parameter float4 I_d : COLOR1 = 0.8 0.8 0.8 1
parameter float4 I_s : COLOR0 = 1 1 1 1
parameter float3 lightDir : COLOR3 = 0.577 -0.577 0.577

# The road's own intensities.
parameter float4 RI_a = 1 1 1 1
parameter float4 RI_d = 1 1 1 1
parameter float4 RI_s = 0.3 0.3 0.3 0.3

# Material reflectivities.
parameter float4 k_a : MATERIALAMBIENT = 1 1 1 1
parameter float4 k_d : MATERIALDIFFUSE = 1 1 1 1
parameter float4 k_s : MATERIALSPECULAR = 1 1 1 1
parameter int n : MATERIALPOWER = 32

parameter float4x4 World : WORLD
parameter float4x4 View : VIEW
parameter float4x4 Projection : PROJECTION

# Texture offset of the scrolling technique.
parameter float2 UV_add = 0 0

sampler Sampler
    MinFilter = Linear
    MagFilter = Linear
    MipFilter = Linear
end

shared
struct Lit {
    vec4 diffuse;
    vec4 specular;
};

// Matrices read as M * v, which is the row vector's v x M.
vec3 ViewNormal() {
    return normalize(mat3(View) * (mat3(World) * inNormal));
}

vec3 ViewPosition() {
    return (View * (World * vec4(inPosition.xyz, 1.0))).xyz;
}

// Ambient plus diffuse from the light, and the specular highlight with a power of n/4.
Lit LightVertex(vec3 N, vec3 P, vec4 ambient, vec4 diffuse, vec4 specular) {
    vec3 L = -lightDir;
    vec3 R = normalize(2.0 * dot(N, L) * N - L);
    vec3 V = -normalize(P);
    Lit lit;
    lit.diffuse = ambient * k_a + diffuse * k_d * max(0.0, dot(N, L));
    lit.specular = specular * k_s * pow(max(0.0, dot(R, V)), n / 4.0);
    return lit;
}

// Placed by the device's own computation, as every other program places its vertices.
void Emit(vec3 P, Lit lit, vec2 texCoord) {
    EmitVertex(P, DevicePosition(World, View, Projection), clamp(lit.diffuse, 0.0, 1.0),
               clamp(lit.specular, 0.0, 1.0), texCoord);
}
end

program PerVertexLighting
void main() {
    vec3 P = ViewPosition();
    Emit(P, LightVertex(ViewNormal(), P, I_a, I_d, I_s), inTex0);
}
end

# Lit as above; the texture is looked up by the view reflected about the normal.
program EnvironmentMap
void main() {
    vec3 P = ViewPosition();
    vec3 N = ViewNormal();
    vec3 V = -normalize(P);
    vec3 G = normalize(2.0 * dot(N, V) * N - V);
    Emit(P, LightVertex(N, P, I_a, I_d, I_s), vec2(-G.x, -G.z));
}
end

program Road
void main() {
    vec3 P = ViewPosition();
    Emit(P, LightVertex(ViewNormal(), P, RI_a, RI_d, RI_s), inTex0);
}
end

# Unlit: the vertex colour as it is, the texture scrolled by UV_add.
program UvAnimation
void main() {
    Lit lit;
    lit.diffuse = inDiffuse;
    lit.specular = vec4(0.0);
    Emit(ViewPosition(), lit, inTex0 + UV_add);
}
end

# Every pass: texture times diffuse on stage 0, stage 1 off, no pixel program.
states ModulateTexture
    ColorOp[0] = Modulate
    ColorArg1[0] = Texture
    ColorArg2[0] = Diffuse
    AlphaOp[0] = Modulate
    AlphaArg1[0] = Texture
    AlphaArg2[0] = Diffuse
    ColorOp[1] = Disable
    AlphaOp[1] = Disable
    Sampler[0] = <Sampler>
    PixelShader = null
end

# The fixed-function transforms, material and light 0 from the parameters.
states FixedFunction
    WorldTransform = <World>
    ViewTransform = <View>
    ProjectionTransform = <Projection>
    MaterialAmbient = <k_a>
    MaterialDiffuse = <k_d>
    MaterialSpecular = <k_s>
    MaterialPower = <n>
    LightType[0] = Directional
    LightAmbient[0] = <I_a>
    LightDiffuse[0] = <I_d>
    LightSpecular[0] = <I_s>
    LightDirection[0] = <lightDir>
    LightRange[0] = 100000
    LightEnable[0] = true
end

technique TNoShader
    pass P0
        use FixedFunction
        Lighting = true
        SpecularEnable = true
        use ModulateTexture
        VertexShader = null
    end
end

technique TPerPixelShader
    pass P0
        Lighting = true
        SpecularEnable = true
        use ModulateTexture
        VertexShader = PerVertexLighting
    end
end

technique TEnvironmentMapShader
    pass P0
        Lighting = true
        SpecularEnable = true
        use ModulateTexture
        VertexShader = EnvironmentMap
    end
end

technique TRoadShader
    pass P0
        Lighting = true
        SpecularEnable = true
        use ModulateTexture
        VertexShader = Road
    end
end

technique TUVAnimationShader
    pass P0
        use FixedFunction
        Lighting = true
        SpecularEnable = false
        use ModulateTexture
        VertexShader = UvAnimation
    end
end
