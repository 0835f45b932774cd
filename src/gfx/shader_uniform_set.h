#pragma once
// Uniform setters. The index forms address the active user shader's uniform table (an index as
// Shader_Get_Uniform_Handle returns it) and upload to the program that is current, which is the user
// shader's while it is selected. They send nothing and return false when the index is negative or not below
// the table's count, the shader path is off, no user shader is active or it has no program.
//
// The location forms are the raw GL calls for a uniform location: nothing happens for location -1, null
// values or a size out of range; the integer and matrix forms flush the batch first.

// A scalar or vector, one element: min(count, the uniform's columns) of the four values, in order; the
// uniform's remaining components get 0 (GL takes no narrower upload). The integer and boolean forms
// truncate the values. False (nothing sent) for a count below 1. True when sent.
bool Shader_Set_Uniform_F(int index, int count, float v0, float v1, float v2, float v3);
bool Shader_Set_Uniform_I(int index, int count, double v0, double v1, double v2, double v3);
bool Shader_Set_Uniform_B(int index, int count, double v0, double v1, double v2, double v3);

// An array or matrix from `count` floats. One-row uniforms: the capacity is columns x array size; more
// values than that is the fatal "shader_set_uniform_f_array: Array too large for shader" and nothing is
// sent; otherwise count / columns elements, rounded up, are sent (a last partial element gets zeros).
// Matrix uniforms: count / elements matrices (nothing when that is 0). True when the index was valid.
bool Shader_Set_Uniform_FA(int index, int count, const float* values);
// The same from integers: one-row uniforms get count / columns elements; matrix uniforms get the values as
// floats, count / elements matrices.
bool Shader_Set_Uniform_IA(int index, int count, const int* values);
// `matrices` 4 x 4 matrices (16 floats each), only into a uniform with 4 columns. True when sent.
bool Shader_Set_Uniform_Matrix_N(int index, int matrices, const float* values);

// glUniform{size}fv (size 1-4), glUniform{size}iv (size 1-4), glUniformMatrix{size}fv (size 2-4, not
// transposed: the renderer's row-major, row-vector matrices are exactly GLSL's column-major M * v).
void Shader_Set_Uniform_F(int location, int size, int count, const float* values);
void Shader_Set_Uniform_I(int location, int size, int count, const int* values);
void Shader_Set_Uniform_Matrix(int location, int size, int count, const float* values);
