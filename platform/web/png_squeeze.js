// The pictures the program writes in the page are PNGs of stored (uncompressed) deflate blocks:
// the page has no zlib. This makes such a file small with the browser's own PNG encoder: the
// pixels read back from the blocks, put unchanged on an OffscreenCanvas, encoded, decoded again
// and held against the first ones. Anything else (a PNG another program compressed, one with
// transparency or chunks the encoder would drop, a browser that cannot encode) is left as it is.
// host.js calls it before it saves the folder. Runs after host.js.
(function () {
  'use strict';
  const SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];
  const CHANNELS = { 2: 3, 3: 1, 6: 4 };  // colour type -> bytes a pixel (8 bits a sample)

  function u32(b, p) { return (b[p] << 24 | b[p + 1] << 16 | b[p + 2] << 8 | b[p + 3]) >>> 0; }

  // The rows of an all-stored zlib stream, `size` bytes; null for any other stream.
  function storedRows(z, size) {
    if (z.length < 2 || (z[0] & 15) !== 8 || ((z[0] << 8) | z[1]) % 31 !== 0 || (z[1] & 32)) return null;
    const raw = new Uint8Array(size);
    let at = 0, p = 2, last = false;
    while (!last) {
      if (p + 5 > z.length || ((z[p] >> 1) & 3) !== 0) return null;  // a compressed block
      last = (z[p] & 1) === 1;
      const len = z[p + 1] | z[p + 2] << 8, nlen = z[p + 3] | z[p + 4] << 8;
      if ((len ^ 0xffff) !== nlen || p + 5 + len > z.length || at + len > size) return null;
      raw.set(z.subarray(p + 5, p + 5 + len), at);
      at += len;
      p += 5 + len;
    }
    return at === size ? raw : null;
  }

  // The opaque picture of a stored-block PNG (8 bits a sample, not interlaced, palette, RGB or
  // RGBA), as RGBA bytes; null for any other file.
  function storedPicture(bytes) {
    if (bytes.length < 8 || SIGNATURE.some(function (v, i) { return bytes[i] !== v; })) return null;
    let pos = 8, width = 0, height = 0, channels = 0, palette = null, ended = false;
    const parts = [];
    while (!ended) {
      if (pos + 12 > bytes.length) return null;
      const length = u32(bytes, pos);
      const type = String.fromCharCode(bytes[pos + 4], bytes[pos + 5], bytes[pos + 6], bytes[pos + 7]);
      if (pos + 12 + length > bytes.length) return null;
      const data = bytes.subarray(pos + 8, pos + 8 + length);
      if (type === 'IHDR') {
        width = u32(data, 0);
        height = u32(data, 4);
        channels = CHANNELS[data[9]] || 0;
        if (data[8] !== 8 || !channels || data[10] || data[11] || data[12]) return null;
      } else if (type === 'PLTE') {
        palette = data;
      } else if (type === 'IDAT') {
        parts.push(data);
      } else if (type === 'IEND') {
        ended = true;
      } else {
        return null;  // a chunk the encoder would not write again
      }
      pos += 12 + length;
    }
    if (!width || !height || (channels === 1 && !palette)) return null;
    const z = new Uint8Array(parts.reduce(function (n, part) { return n + part.length; }, 0));
    let at = 0;
    for (const part of parts) {
      z.set(part, at);
      at += part.length;
    }
    const stride = width * channels;
    const raw = storedRows(z, (stride + 1) * height);
    if (!raw) return null;
    const rgba = new Uint8ClampedArray(width * height * 4);
    let prev = new Uint8Array(stride), line = new Uint8Array(stride);
    for (let y = 0; y < height; ++y) {
      const filter = raw[y * (stride + 1)], src = y * (stride + 1) + 1;
      if (filter > 4) return null;
      for (let i = 0; i < stride; ++i) {
        const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
        let v = raw[src + i];
        if (filter === 1) v += a;
        else if (filter === 2) v += b;
        else if (filter === 3) v += (a + b) >> 1;
        else if (filter === 4) {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        line[i] = v & 255;
      }
      for (let x = 0, o = y * width * 4; x < width; ++x, o += 4) {
        if (channels === 1) {
          const k = line[x] * 3;
          if (k + 2 >= palette.length) return null;
          rgba[o] = palette[k];
          rgba[o + 1] = palette[k + 1];
          rgba[o + 2] = palette[k + 2];
          rgba[o + 3] = 255;
        } else {
          rgba[o] = line[x * channels];
          rgba[o + 1] = line[x * channels + 1];
          rgba[o + 2] = line[x * channels + 2];
          rgba[o + 3] = channels === 4 ? line[x * 4 + 3] : 255;
          if (rgba[o + 3] !== 255) return null;  // the canvas would change what shows through
        }
      }
      const t = prev;
      prev = line;
      line = t;
    }
    return { width: width, height: height, rgba: rgba };
  }

  // The browser's PNG of the file's pixels, when it is smaller and decodes to the same pixels;
  // null when the file is not a stored-block picture or the browser cannot do it.
  async function squeezed(bytes) {
    if (typeof OffscreenCanvas !== 'function' || typeof createImageBitmap !== 'function') return null;
    const picture = storedPicture(bytes);
    if (!picture) return null;
    const width = picture.width, height = picture.height, rgba = picture.rgba;
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d', { alpha: false, colorSpace: 'srgb' });
    if (!context) return null;
    context.putImageData(new ImageData(rgba, width, height), 0, 0);
    const blob = await canvas.convertToBlob({ type: 'image/png' });
    if (!blob || blob.type !== 'image/png') return null;
    const out = new Uint8Array(await blob.arrayBuffer());
    if (out.length >= bytes.length) return null;
    // Read back as any viewer would: no colour conversion, no premultiplication.
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const check = new OffscreenCanvas(width, height).getContext('2d', { colorSpace: 'srgb', willReadFrequently: true });
    check.drawImage(bitmap, 0, 0);
    if (bitmap.close) bitmap.close();
    const back = check.getImageData(0, 0, width, height).data;
    for (let i = 0; i < rgba.length; ++i) if (back[i] !== rgba[i]) return null;
    return out;
  }

  Module.kaldoPngSqueeze = { squeezed: squeezed, storedPicture: storedPicture };
})();
