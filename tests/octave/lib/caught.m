function [id, message] = caught(call)
  % The identifier and message of the error CALL raises ('' when it raises none).
  id = '';
  message = '';
  try
    call();
  catch err
    id = err.identifier;
    message = err.message;
  end
end
