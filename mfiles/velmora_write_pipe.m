function varargout = velmora_write_pipe(device, pipe, value, blob, varargin)
  %VELMORA_WRITE_PIPE  Write a pipe of a Tango device.
  %   VELMORA_WRITE_PIPE(DEV, PIPE, S) writes the 1-by-1 struct S to pipe PIPE of device DEV, one
  %   element per field, in order, named after the field; a field's class is its element's type:
  %   double DevDouble, single DevFloat, int16 DevShort, int32 DevLong, int64 DevLong64, uint8
  %   DevUChar, uint16 DevUShort, uint32 DevULong, uint64 DevULong64, logical DevBoolean (one value, or
  %   a row or column of them as the array type), a char row DevString, a cell of char rows
  %   DevVarStringArray, a struct an inner blob. The pipe's blob is named after the pipe.
  %
  %   VELMORA_WRITE_PIPE(DEV, PIPE, S, BLOB) names the blob BLOB.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> velmora_write_pipe('test/velmora/1', 'blob_rw', struct('count', int32(3), 'x', [1 2 3]))
  %     >> s = velmora_read_pipe('test/velmora/1', 'blob_rw');
  %     >> disp(s.x)
  %        1   2   3
  %
  %
  %   See also VELMORA_READ_PIPE, VELMORA_WRITE.
  if nargin < 3 || nargin > 4, check_count(nargin, 3, 4); end
  if nargout > 0, check_outputs(nargout, 0); end
  args = {name_arg(device, 'the device name'), name_arg(pipe, 'the pipe name'), plain(value)};
  if nargin > 3, args{4} = name_arg(blob, 'the blob name'); end
  try
    velmora_engine('write_pipe', args{:});
  catch err
    raise(err);
  end
end
