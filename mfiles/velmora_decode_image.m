function [image, varargout] = velmora_decode_image(value, varargin)
  %VELMORA_DECODE_IMAGE  The image an encoded value holds.
  %   IMAGE = VELMORA_DECODE_IMAGE(E) decodes E, a DevEncoded value as VELMORA_READ gives it (a struct
  %   with format and data), with the Tango library's own decoder (EncodedAttribute): GRAY8 and
  %   JPEG_GRAY8 give a uint8 rows-by-columns image, GRAY16 a uint16 one, RGB24 and JPEG_RGB a uint8
  %   rows-by-columns-by-3 colour image. Another format is refused with velmora:invalid_value.
  %
  %   Example:
  %     >> image = velmora_decode_image(velmora_read('test/velmora/1', 'gray8_ro'));
  %     >> class(image)
  %     ans = uint8
  %     >> imagesc(image)
  %
  %
  %   See also VELMORA_READ.
  if nargin ~= 1, check_count(nargin, 1, 1); end
  if nargout > 1, check_outputs(nargout, 1); end
  if ~isstruct(value) || ~isscalar(value) || ~isfield(value, 'format') || ~isfield(value, 'data')
    refuse('invalid_argument', 'the encoded value must be a struct with the fields format and data, not %s', what_is(value));
  end
  value.format = name_arg(value.format, 'the format');
  try
    image = velmora_engine('decode_image', value);
  catch err
    raise(err);
  end
end
